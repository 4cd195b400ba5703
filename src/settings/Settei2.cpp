#include "settings/Settei2.h"

#include "platform/Text.h"
#include "sheet/SheetState.h"

#include <utility>

TfrmSettei2::TfrmSettei2(sp::SheetState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmSettei2"));
    setWindowTitle(QStringLiteral(" 設　定"));
}

void TfrmSettei2::setOnHideResults(std::function<void()> onHideResults)
{
    m_onHideResults = std::move(onHideResults);
}
