#pragma once

#include "records/RecordListModel.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace zenotra {

class DocumentWorkspace;
class Interaction;
class RecordTable;
struct Settings;

// Binds identity records to the field panel: the panel saved into the record
// it belongs to (or a new one), the current record shown in the panel and the
// views, the panel cleared with the scanner status, and the deletion question.
// Whenever the list's own filter changes, the status line shows the counts;
// whenever the list's rows change, counts it shows follow them.
class RecordBinding {
public:
    RecordBinding(RecordTable& table, DocumentWorkspace& workspace, Interaction& interaction,
                  const Settings& settings);
    ~RecordBinding();
    RecordBinding(const RecordBinding&) = delete;
    RecordBinding& operator=(const RecordBinding&) = delete;

    // Returns a warning naming the boxes whose text did not fit its column
    // and was stored cut (those boxes turn the warning colour and the status
    // line shows the warning); empty when every value was stored whole.
    // A record another desk changed since the panel showed it is not written:
    // the clerk is told and may see that desk's version in the panel (a
    // second save then writes the panel over it, knowingly); raises
    // EException in both cases.
    QString SaveRecord();
    // The record the field panel shows: the number in EDIT_KIMLIKID, -1 when
    // the panel belongs to no stored record. Printing and transfers act on
    // it, not on the row the list has selected.
    qint64 shownId() const;
    // Its stored values; empty when the panel shows none. Raises EException
    // when the record cannot be read.
    RecordListModel::Row shownRecord() const;
    void ShowRecord();
    // Shows stored record `id` in the panel, whichever row the list has
    // selected; false, the panel unchanged, when no record has that number.
    bool showStored(qint64 id);
    void ClearPanel();
    void KayitSilveyaGeriAl();

    // "Seçili Tarayıcı : ... Listelenen :..." as ClearPanel shows it.
    QString scannerStatusText() const;

    // Rows the grid shows after its own filters; the row count of the list
    // until the grid sets its counter.
    void setListedCounter(std::function<int()> counter) { m_listedCounter = std::move(counter); }
    // Called where the record list should receive the keyboard focus.
    void setFocusRecordList(std::function<void()> focus) { m_focusRecordList = std::move(focus); }

    // A date-time in the short date format, with the time when not midnight.
    QString dateTimeText(const QDateTime& value) const;
    // The value of `column` as the field box shows it; an image column's
    // the full path of its file.
    QString boxText(const QString& column, const QVariant& value) const;
    // ONYUZ and ARKAYUZ: the record keeps them relative to the archive folder.
    static bool isImageColumn(const QString& column);

private:
    QString warnCut(const QStringList& boxes);
    void refreshCounts();
    // The panel shows `row` (all columns), or keeps its boxes when `row` is
    // empty; the images follow the panel's paths.
    void showValues(const RecordListModel::Row& row);
    // The shown record's type keeps its images out of the archive, and it has none.
    bool imagesNotKept() const;
    // The panel now shows (or was saved as) `row`, with its change stamp.
    void remember(const QList<QVariant>& row);
    [[noreturn]] void changedElsewhere(qint64 id);
    QVariant panelValue(const QString& column, const QString& text, bool& use, bool& cut) const;

    RecordTable& m_table;
    DocumentWorkspace& m_workspace;
    Interaction& m_interaction;
    const Settings& m_settings;
    std::function<int()> m_listedCounter;
    std::function<void()> m_focusRecordList;
    QList<QMetaObject::Connection> m_listWatch;
    // The record the panel belongs to and its stamp when the clerk saw it.
    qint64 m_panelId = -1;
    qint64 m_panelVersion = 0;
};

} // namespace zenotra
