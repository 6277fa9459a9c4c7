/*
 * Maps the names used in language files to the window's captions. collect walks the object tree
 * under the main window and gives each named object of a recognised kind a getter/setter pair.
 * captions() reads those pairs and then appends the record list's column labels, while apply()
 * writes entries back by case-insensitive name. The component list is rebuilt on every call, so
 * widgets created after construction are included.
 */
#include "window/WindowLanguage.h"

#include "window/ZenotraRibbon.h"

#include "records/RecordListModel.h"
#include "records/RecordSchema.h"
#include "workspace/FieldPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace zenotra {

namespace {

// Record column labels are named with this prefix plus the column name; column "ADI" becomes
// "TKIMLIKADI".
const QString kFieldPrefix = QStringLiteral("TKIMLIK");

// The label whose buddy `widget` is (a combo box's caption), if any.
QLabel* captionLabelOf(QWidget* widget) {
    // A widget with no parent has no siblings that could act as its caption.
    if (!widget->parentWidget())
        return nullptr;
    // Only the widget's siblings are searched, and the first label whose buddy is the widget wins.
    for (QLabel* label :
         widget->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == widget)
            return label;
    }
    return nullptr;
}

// The tab widget `page` is a page of, if any.
QTabWidget* tabWidgetOf(QWidget* page) {
    // A QTabWidget keeps its pages inside an internal QStackedWidget, so the chain goes page, then
    // stack, then tab widget. Any other parentage yields null.
    QWidget* stack = page->parentWidget();
    if (!qobject_cast<QStackedWidget*>(stack))
        return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

} // namespace

WindowLanguage::WindowLanguage(QWidget& window, ZenotraRibbon& ribbon, FieldPanel& panel,
                               RecordListModel& list)
    : m_window(window), m_ribbon(ribbon), m_panel(panel), m_list(list) {}

QString WindowLanguage::fieldName(const QString& column) {
    return kFieldPrefix + column;
}

// The branches are tried in order, and each object contributes at most one Caption. The list is
// depth-first, with a parent before its children, and children are visited whatever branch
// matched, including for nameless objects.
void WindowLanguage::collect(QObject* object, QList<Caption>& into) const {
    const QString name = object->objectName();
    auto* widget = qobject_cast<QWidget*>(object);
    if (name.isEmpty()) {
        // nameless: only its children may carry captions
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        into.append({name, [action] { return action->text(); },
                     [action](const QString& text) { action->setText(text); }});
    } else if (const int tab = m_ribbon.tabNamed(name);
               tab >= 0 && widget && widget->parentWidget() &&
               widget->parentWidget()->parentWidget() == &m_ribbon) {
        into.append({name, [this, tab] { return m_ribbon.tabCaption(tab); },
                     [this, tab](const QString& text) { m_ribbon.setTabCaption(tab, text); }});
    } else if (qobject_cast<QLineEdit*>(object) && m_panel.contains(name) &&
               m_panel.box(name)->name == name) {
        into.append({name, [this, name] { return m_panel.box(name)->label; },
                     [this, name](const QString& text) { m_panel.setLabel(name, text); }});
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // A combo box with no buddy label among its siblings contributes nothing.
        if (QLabel* label = captionLabelOf(combo))
            into.append({name, [label] { return label->text(); },
                         [label](const QString& text) { label->setText(text); }});
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        into.append({name, [group] { return group->title(); },
                     [group](const QString& text) { group->setTitle(text); }});
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // A ribbon button shows its command, which has the entry.
        auto* tool = qobject_cast<QToolButton*>(button);
        // Plain buttons and tool buttons without a default action are captioned by their own text.
        if (!tool || !tool->defaultAction())
            into.append({name, [button] { return button->text(); },
                         [button](const QString& text) { button->setText(text); }});
    } else if (QTabWidget* tabs = widget ? tabWidgetOf(widget) : nullptr) {
        // The lambdas look up the page's index at each call, so the entry still works if tabs are
        // reordered.
        into.append({name, [tabs, widget] { return tabs->tabText(tabs->indexOf(widget)); },
                     [tabs, widget](const QString& text) {
                         tabs->setTabText(tabs->indexOf(widget), text);
                     }});
    }
    for (QObject* child : object->children())
        collect(child, into);
}

QList<WindowLanguage::Caption> WindowLanguage::components() const {
    QList<Caption> all;
    // The walk starts at the window's children, so the window's own title is never collected.
    for (QObject* child : m_window.children())
        collect(child, all);
    return all;
}

QList<QPair<QString, QString>> WindowLanguage::captions() const {
    QList<QPair<QString, QString>> result;
    QStringList seen;
    for (const Caption& c : components()) {
        const QString text = c.get();
        // The first non-empty caption for a name wins. An empty caption is skipped without marking
        // its name as seen, so a later component with the same name and some text still appears.
        if (text.isEmpty() || seen.contains(c.name, Qt::CaseInsensitive))
            continue;
        seen << c.name;
        result.append({c.name, text});
    }
    // Column entries are always appended, one per schema column in order, even when a label is
    // empty, and they are not checked against the component names.
    const QList<RecordColumn>& columns = RecordSchema::columns();
    for (int i = 0; i < columns.size(); ++i)
        result.append({fieldName(columns.at(i).columnName()), m_list.columnLabel(i)});
    return result;
}

void WindowLanguage::apply(const QList<QPair<QString, QString>>& entries) const {
    const QList<Caption> all = components();
    for (const auto& entry : entries) {
        const QString& key = entry.first;
        const QString& value = entry.second;
        if (value.isEmpty())
            continue;
        // Only the first component that matches case-insensitively, in collection order, is set;
        // later components with the same name keep their caption.
        auto it = std::find_if(all.begin(), all.end(), [&key](const Caption& c) {
            return c.name.compare(key, Qt::CaseInsensitive) == 0;
        });
        // A component name takes precedence, so a column label is set only when no component
        // matches.
        if (it != all.end()) {
            it->set(value);
            continue;
        }
        // Take "tkimlikADI": the prefix matches case-insensitively, mid(7) leaves "ADI", and the
        // column is set only if the schema finds that name.
        if (key.startsWith(kFieldPrefix, Qt::CaseInsensitive)) {
            const int column = RecordSchema::indexOf(key.mid(kFieldPrefix.size()));
            if (column >= 0)
                m_list.setColumnLabel(column, value);
        }
    }
}

} // namespace zenotra
