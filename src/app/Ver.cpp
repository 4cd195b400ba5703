/*
 * Paints the program's icon in code and lays out the fixed-size version box that shows it. The
 * constructor takes the picture from programIcon() and has titleLabel() make the four text lines.
 * Each widget gets the dialog as its parent, so Qt deletes it with the box.
 */
#include "app/Ver.h"

#include "platform/Fonts.h"
#include "platform/Text.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace sp {

// Painted afresh on each call; a QPixmap needs the application object to exist first.
QIcon programIcon()
{
    // A bowling ball with its three finger holes.
    QPixmap pixmap(32, 32);
    // A new pixmap's pixels are undefined; clearing them keeps the corners around the ball
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QRectF(6, 5, 9, 6));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(16, 9, 5, 5));
    p.drawEllipse(QRectF(22, 12, 5, 5));
    p.drawEllipse(QRectF(18, 18, 6, 6));
    return QIcon(pixmap);
}

namespace {

QLabel* titleLabel(QWidget* parent, const char* name, const char* text, QPoint at, int pixelSize)
{
    auto* label = new QLabel(u8q(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(fonts::font(fonts::pGothic(), pixelSize, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(pal);
    label->move(at);
    // Sizes the label to its text, so it must follow setFont.
    label->adjustSize();
    return label;
}

} // namespace

TfrmVer::TfrmVer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmVer"));
    setWindowTitle(u8q(" バージョン"));
    // CustomizeWindowHint drops the default title bar hints, leaving just those listed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fonts::font(fonts::pGothic(), 12));
    // Children sit at fixed pixels: the button ends at 152 + 33 = 185, 16 above the bottom edge.
    setFixedSize(245, 201);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 32, 32, 32);
    Image1->setPixmap(programIcon().pixmap(32, 32));
    Image1->setAccessibleName(u8q("ストライクパッドのアイコン"));
    Label1 = titleLabel(this, "Label1", "ストライクパッド", {64, 24}, 16);
    Label2 = titleLabel(this, "Label2", "Ｖｅｒ．　５．１", {96, 48}, 16);
    Label3 = titleLabel(this, "Label3", "作成　ストライクパッド開発グループ", {56, 96}, 12);
    Label4 = titleLabel(this, "Label4", "ボウリング競技の集計プログラム", {56, 120}, 12);

    btnOK = new QPushButton(u8q("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(64, 152, 105, 33);
    btnOK->setDefault(true);
    // accept() hides the box without deleting it.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace sp
