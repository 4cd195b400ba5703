#include "results/Kojin.h"

#include "platform/Text.h"

namespace sp {

TfrmKojin::TfrmKojin(SheetState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmKojin"));
    setWindowTitle(u8q(" ボウリング個人成績"));
}

} // namespace sp
