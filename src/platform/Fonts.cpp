#include "platform/Fonts.h"

#include "platform/Text.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace sp::fonts {

QString gothic()
{
    return u8q("ＭＳ ゴシック");
}

QString mincho()
{
    return u8q("ＭＳ 明朝");
}

QString pGothic()
{
    return u8q("ＭＳ Ｐゴシック");
}

namespace {

QStringList withFallbacks(QStringList preferred, const QStringList& japanese)
{
    for (const QString& family : japanese)
        if (!preferred.contains(family))
            preferred.append(family);
    return preferred;
}

} // namespace

void installSubstitutions()
{
    const QStringList installed = QFontDatabase::families();
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    const struct {
        QString face;
        QStringList preferred;
    } faces[] = {
        {gothic(), {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")}},
        {mincho(),
         {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho"), QStringLiteral("IPAPMincho")}},
        {pGothic(),
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic")}},
    };
    for (const auto& f : faces) {
        if (installed.contains(f.face))
            continue;
        QFont::removeSubstitutions(f.face);
        QFont::insertSubstitutions(f.face, withFallbacks(f.preferred, japanese));
    }
}

QFont font(const QString& face, int pixelSize, bool bold)
{
    QFont f(face);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

int charWidth(const QFont& font)
{
    return std::max(1, QFontMetrics(font).horizontalAdvance(QLatin1Char('A')));
}

} // namespace sp::fonts
