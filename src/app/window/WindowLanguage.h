#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace zenotra {

class FieldPanel;
class RecordListModel;
class ZenotraRibbon;

// The captions of the main window that language files address: every named
// component with a caption (field boxes by their label, ribbon commands and
// toggles, ribbon tabs, combo boxes by their caption, group boxes, pages) and
// the record list's column labels, named "TKIMLIK" + column name.
class WindowLanguage {
public:
    WindowLanguage(QWidget& window, ZenotraRibbon& ribbon, FieldPanel& panel,
                   RecordListModel& list);

    // (name, caption) of every component with a non-empty caption in the
    // window's order, then of every record column in the table's order.
    QList<QPair<QString, QString>> captions() const;
    // Sets the caption of each component or column `entries` names; unknown
    // names are skipped, and an empty value keeps the caption shown.
    void apply(const QList<QPair<QString, QString>>& entries) const;

    // The name a record column's label goes by, as in "TKIMLIKADI".
    static QString fieldName(const QString& column);

private:
    struct Caption {
        QString name;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    QList<Caption> components() const;
    void collect(QObject* object, QList<Caption>& into) const;

    QWidget& m_window;
    ZenotraRibbon& m_ribbon;
    FieldPanel& m_panel;
    RecordListModel& m_list;
};

} // namespace zenotra
