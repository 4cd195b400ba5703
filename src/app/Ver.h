#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

namespace sp {

// The version box: icon, program title, version and the two author lines; OK closes it.
class TfrmVer : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmVer(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* btnOK;
};

// The program's 32 x 32 icon.
QIcon programIcon();

} // namespace sp
