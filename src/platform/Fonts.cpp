#include "platform/Fonts.h"

#include "platform/Text.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <map>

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

// Each face name and the installed family that stands for it.
std::map<QString, QString>& installedFamilies()
{
    static std::map<QString, QString> families;
    return families;
}

// The first of substitutes that is installed, spelt as installed; empty when none is.
QString firstInstalled(const QStringList& substitutes, const QStringList& installed)
{
    for (const QString& family : substitutes)
        for (const QString& name : installed)
            if (name.compare(family, Qt::CaseInsensitive) == 0)
                return name;
    return QString();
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
        installedFamilies().erase(f.face);
        if (installed.contains(f.face))
            continue;
        const QStringList substitutes = withFallbacks(f.preferred, japanese);
        QFont::removeSubstitutions(f.face);
        QFont::insertSubstitutions(f.face, substitutes);
        const QString family = firstInstalled(substitutes, installed);
        if (!family.isEmpty())
            installedFamilies()[f.face] = family;
    }
}

QString family(const QString& face)
{
    const auto found = installedFamilies().find(face);
    return found == installedFamilies().end() ? face : found->second;
}

QFont font(const QString& face, int pixelSize, bool bold)
{
    // The installed family itself: matching the face name would first fail and then ask
    // fontconfig for a fallback list, once for every size and weight, only to take the
    // first substitute anyway.
    QFont f(family(face));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

int charWidth(const QFont& font)
{
    return std::max(1, QFontMetrics(font).horizontalAdvance(QLatin1Char('A')));
}

} // namespace sp::fonts
