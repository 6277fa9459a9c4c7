#pragma once

#include "printing/CardRenderer.h"
#include "printing/CardValues.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace zenotra {

class CardPresenter;
class RecordBinding;
class RecordTable;
struct Settings;

// Printing the registration card of a record: the layout file (written with
// the built-in layout when missing), the one-shot design flag, the shown
// record's card for the preview, and a record's card as a PDF file.
class RegistrationCard {
public:
    using Clock = std::function<QDateTime()>;

    RegistrationCard(const QString& programFolder, RecordTable& table, const RecordBinding& binding,
                     const Settings& settings, Clock now = {});

    // Set, the next printing opens the designer instead of the preview.
    void setDesignFlag(bool on) { m_designFlag = on; }
    bool designFlag() const { return m_designFlag; }

    QString layoutPath() const;

    // Loads the layout (writing the built-in one when the file is missing);
    // with the design flag set opens the designer on it, otherwise previews
    // the card of the record the panel shows; then clears the flag. A layout that cannot be read
    // raises EException before anything is shown, and the flag stays.
    void PrintRegistrationCard(CardPresenter& presenter);

    // Writes the card of record `id` (its KIMLIKID) as a PDF file. Raises
    // EException when the layout, the record or the file fails.
    void writePdf(qint64 id, const QString& filePath);

    // The record the field panel shows (whichever row the list has selected),
    // or raises EException with nothingShownText() when it shows none.
    CardValues currentValues();
    static QString nothingShownText();
    CardValues valuesOf(qint64 id);
    // The print date and time as the footer shows them.
    CardPage pageNow() const;

private:
    CardValues withoutSpecialCategory(CardValues values) const;
    QString m_folder;
    RecordTable& m_table;
    const RecordBinding& m_binding;
    const Settings& m_settings;
    Clock m_now;
    bool m_designFlag = false;
};

} // namespace zenotra
