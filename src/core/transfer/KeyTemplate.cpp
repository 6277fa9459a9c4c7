/*
 * Fills a key template from one stored record. Each column's text is passed through the list-box
 * replacement table and, optionally, birth-date cleaning. It is then escaped for the key notation
 * and put in place of the column's bracketed placeholder.
 */
#include "transfer/KeyTemplate.h"

#include "transfer/KeyNotation.h"
#include "transfer/TransferBoxes.h"
#include "transfer/TransferValues.h"

namespace zenotra {

namespace KeyTemplate {

QString expand(const QString& keyTemplate, const QList<ColumnText>& columns,
               const TransferValues& values, bool cleanBirthDate) {
    QString out = keyTemplate;
    for (const auto& [column, value] : columns) {
        QString text = value;
        const QString box = TransferBoxes::prefix() + column;
        if (!text.isEmpty() && TransferBoxes::isListBox(box))
            text = values.replacement(box, text);
        if (cleanBirthDate && box == Box::EDIT_DOGUMTARIHI)
            text = TransferValues::cleanBirthDate(text);
        // Escaping comes last, after replacement and cleaning, so that "+", "(" and the like in
        // the record are typed as themselves rather than read as modifiers.
        text = KeyNotation::escape(text);
        const QString placeholder = u'[' + column + u']';
        if (out.contains(placeholder, Qt::CaseSensitive))
            out.replace(placeholder, text, Qt::CaseInsensitive);
    }
    return out;
}

} // namespace KeyTemplate

} // namespace zenotra
