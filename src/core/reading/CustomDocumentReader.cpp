/*
 * Reads a user-defined document type: each key of the type's section in the layout file names a
 * panel box and an area. The area is cut from the active side's image, recognised alone, and
 * written to that box. The side comes from "-Arka" in the type name. Areas move vertically by the
 * difference between the recorded reference top and the one found on this page. Afterwards, an
 * empty type or nationality box takes its default from the type's defaults section.
 */
#include "reading/CustomDocumentReader.h"

#include "reading/ReadingServices.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/FieldBoxNames.h"
#include "workspace/Interaction.h"

#include <QRect>

#include <array>

namespace zenotra {

namespace {

// "x1,y1,x2,y2"; a part that is not a number counts as 0.
std::array<int, 4> areaOf(const QString& value) {
    // Parts missing from a short value stay 0.
    std::array<int, 4> area{0, 0, 0, 0};
    const QStringList parts = value.split(u',');
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        area[size_t(i)] = parts.at(i).trimmed().toInt();
    return area;
}

} // namespace

void ReadCustomDocument(DocumentWorkspace& workspace, ReadingServices& services,
                        const SettingsStore& store, const Settings& settings,
                        Interaction& interaction) {
    const QString type = workspace.documentTypeName();
    if (type.isEmpty())
        RaiseUserError(QStringLiteral("Kimlik Adı Belirlenmemiş !"));

    workspace.ShowStatus(type + QStringLiteral(" Göre Yerleştiriliyor..."));
    const bool back = type.contains(QStringLiteral("-Arka"));
    workspace.setActivePage(back ? SidePage::Back : SidePage::Front);
    services.ShowReadPage();
    workspace.ShowStatus(type + QStringLiteral(" tanımına göre okunuyor..."));

    // Example: recorded reference "40,120,300,160" and a reference found at top 150 give shift =
    // 120 - 150 = -30, so every area moves 30 pixels down.
    int shift = 0;
    if (workspace.referencePosition()) {
        const QString reference =
            store.ReadSetting(settings.kimlikTanimFile, type, QStringLiteral("ERef"), QString());
        shift = areaOf(reference)[1] - *workspace.referencePosition();
    }

    const IniFile layouts = store.readFile(settings.kimlikTanimFile);
    const ImageHolder side = back ? ImageHolder::Arka : ImageHolder::On;
    for (const QString& key : layouts.keys(type)) {
        const QString value = layouts.value(type, key).value_or(QString());
        // Example: "10,20,110,60" with no shift gives corners (10,20) and (109,59), a 100 by 40
        // area, clipped to the image.
        const auto [x1, y1, x2, y2] = areaOf(value);
        // Right and bottom are the first pixels outside the area.
        const QRect area = QRect(QPoint(x1, y1 - shift), QPoint(x2 - 1, y2 - shift - 1))
                               .intersected(workspace.image(side).rect());
        const QImage crop = workspace.image(side).copy(area);
        workspace.setImage(ImageHolder::Temp, crop);
        // An area wholly outside the image gives a null crop and empty text, without a recognition
        // call.
        const QString text = crop.isNull() ? QString() : services.recognizeAreaText(crop).trimmed();
        if (workspace.debugPageVisible())
            interaction.showMessage(type + u' ' + key + QStringLiteral(" Okundu (") + value +
                                    QStringLiteral(") Okunan : ") + text);
        workspace.panel().setTextIfPresent(key, text);
    }

    const QString defaults = type + QStringLiteral(" KIMLIK DEFAULTS");
    if (workspace.panel().text(Box::EDIT_BELGETIPI).isEmpty()) {
        const qsizetype dash = type.indexOf(u'-');
        // Example: "ABC-Arka" falls back to "ABC-", dash included; a type with no dash falls back
        // to empty text.
        const QString fallback = dash < 0 ? QString() : type.left(dash + 1);
        workspace.panel().setText(Box::EDIT_BELGETIPI,
                                  store.text(defaults, QStringLiteral("BELGE TIPI"), fallback));
    }
    // Nationality defaults to "TUR" when the defaults section names none.
    if (workspace.panel().text(Box::EDIT_PASS_UYRUK).isEmpty())
        workspace.panel().setText(
            Box::EDIT_PASS_UYRUK,
            store.text(defaults, QStringLiteral("UYRUK"), QStringLiteral("TUR")));
    workspace.ShowStatus(type + QStringLiteral(" tanımına göre okuma tamamlandı."));
}

} // namespace zenotra
