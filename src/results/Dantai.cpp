#include "results/Dantai.h"

#include "platform/Text.h"

namespace sp {

TfrmDantai::TfrmDantai(SheetState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmDantai"));
    setWindowTitle(u8q(" ボウリング団体成績"));
}

} // namespace sp
