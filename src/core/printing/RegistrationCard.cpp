/*
 * Connects the record table, the record shown in the fields and the settings to card output.
 * PrintRegistrationCard and writePdf both load the layout from file on each call, creating it when
 * missing, then build the values of one record, blank the special-category columns when the
 * settings say so, load the pictures and pass everything to the presenter or to the PDF export. A
 * one-shot design flag turns the next print call into opening the designer.
 */
#include "printing/RegistrationCard.h"

#include "printing/CardDesigner.h"
#include "printing/CardExport.h"
#include "printing/CardLayoutFile.h"
#include "printing/CardPresenter.h"
#include "records/RecordBinding.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "settings/Settings.h"
#include "settings/ShortDate.h"
#include "workspace/EException.h"

namespace zenotra {

RegistrationCard::RegistrationCard(const QString& programFolder, RecordTable& table,
                                   const RecordBinding& binding, const Settings& settings,
                                   Clock now)
    : m_folder(programFolder), m_table(table), m_binding(binding), m_settings(settings),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString RegistrationCard::layoutPath() const {
    return CardLayoutFile::path(m_folder);
}

void RegistrationCard::PrintRegistrationCard(CardPresenter& presenter) {
    const CardLayout layout = CardLayoutFile::ensureAndLoad(m_folder);
    // The layout is loaded before this check, so a damaged file raises even when the designer was
    // asked for.
    if (m_designFlag) {
        CardDesigner designer(layout, layoutPath());
        // Cleared before the designer opens, so one request opens it once even if showDesigner
        // raises.
        m_designFlag = false;
        presenter.showDesigner(designer);
        return;
    }
    CardValues values = currentValues();
    // Must follow the values, since picture file names come from their texts.
    values.loadPictures(layout);
    presenter.showPreview(layout, values, pageNow());
}

void RegistrationCard::writePdf(qint64 id, const QString& filePath) {
    const CardLayout layout = CardLayoutFile::ensureAndLoad(m_folder);
    CardValues values = valuesOf(id);
    values.loadPictures(layout);
    CardExport::writePdf(layout, values, pageNow(), filePath);
}

QString RegistrationCard::nothingShownText() {
    return QStringLiteral("Yazdırılacak kayıt yok: alanlarda gösterilen bir kimlik kaydı yok. "
                          "Bir kimlik okutunuz ya da listeden bir kaydı gösteriniz.");
}

CardValues RegistrationCard::currentValues() {
    const qint64 id = m_binding.shownId();
    // A negative id means no record is shown in the fields.
    if (id < 0)
        RaiseUserError(nothingShownText());
    return valuesOf(id);
}

CardValues RegistrationCard::valuesOf(qint64 id) {
    return withoutSpecialCategory(
        CardValues::fromRecord(m_table.record(id), [this](const QString& c, const QVariant& v) {
            // Texts are written as the field panel shows them.
            return m_binding.boxText(c, v);
        }));
}

CardValues RegistrationCard::withoutSpecialCategory(CardValues values) const {
    // A record made before the setting was off may still hold them.
    if (!m_settings.keepSpecialCategory) {
        for (const RecordColumn& c : RecordSchema::columns()) {
            if (RecordSchema::isSpecialCategory(c.columnName()))
                values.setText(c.columnName(), QString());
        }
    }
    return values;
}

CardPage RegistrationCard::pageNow() const {
    const QDateTime now = m_now();
    // The page number is always 1; the date uses the set separator and the time is 24-hour with
    // seconds.
    return CardPage{1, ShortDate::text(now.date(), m_settings.dateSeparator),
                    now.time().toString(QStringLiteral("HH:mm:ss"))};
}

} // namespace zenotra
