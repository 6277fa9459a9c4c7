/*
 * Builds a ribbon from a QTabBar above a QStackedWidget, keeping tab and page indices in step.
 * addTab appends a page and a tab together, and addGroup inserts each group plus a separator
 * before the page's trailing stretch. A click on a tab passes an optional guard before the page
 * switches, while setCurrentTab bypasses the guard. The look comes from a style-sheet template
 * whose @ placeholders are filled from a Theme.
 */
#include "window/ZenotraRibbon.h"

#include "window/RibbonGroup.h"

#include "settings/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace zenotra {

namespace {

// Averages each channel with integer division and drops alpha: white and black give (127,127,127),
// "#7f7f7f".
QString mixed(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2)
        .name();
}

// The ribbon's own look: its tab row, the page as a gradient under the
// commands, the groups' captions and separators, and flat buttons that show
// a frame under the mouse and a filled face when checked.
QString styleSheetOf(const Theme& t) {
    QString sheet = QStringLiteral(R"(
#ZenotraRibbon { background: @tabRow; }
QTabBar#RibbonTabs { background: @tabRow; }
QTabBar#RibbonTabs::tab {
    color: @tabText; background: transparent; border: none;
    padding: 4px 16px; margin: 3px 1px 0 1px;
    border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar#RibbonTabs::tab:selected { color: @text; background: @top; }
QTabBar#RibbonTabs::tab:hover:!selected { color: @text; background: @bottom; }
QStackedWidget#RibbonPages {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @top, stop:1 @bottom);
    border: none; border-bottom: 1px solid @border;
}
QStackedWidget#RibbonPages > QFrame, QFrame#RibbonGroup { background: transparent; }
QFrame#RibbonSeparator { background: @border; border: none; max-width: 1px; margin: 4px 2px; }
QLabel { color: @text; background: transparent; }
QLabel#RibbonGroupCaption { color: @caption; }
QToolButton {
    color: @text; background: transparent;
    border: 1px solid transparent; border-radius: 3px; padding: 2px 4px;
}
QToolButton:hover { background: @top; border-color: @border; }
QToolButton:pressed { background: @checked; color: @checkedText; }
QToolButton:checked { background: @checked; color: @checkedText; border-color: @border; }
QToolButton:disabled { color: @faded; }
)");
    // "@checkedText" comes before "@checked" in this list. Replacing "@checked" first would turn
    // "@checkedText" into a colour followed by "Text". Replacement is case-sensitive, so "@text"
    // never touches "@tabText".
    const QList<QPair<const char*, QString>> colours = {
        {"@tabRow", t.ribbonTabRow.name()},   {"@tabText", t.ribbonTabText.name()},
        {"@text", t.ribbonText.name()},       {"@top", t.ribbonTop.name()},
        {"@bottom", t.ribbonBottom.name()},   {"@border", t.ribbonBorder.name()},
        {"@caption", t.ribbonCaption.name()}, {"@checkedText", t.ribbonCheckedText.name()},
        {"@checked", t.ribbonChecked.name()}, {"@faded", mixed(t.ribbonText, t.ribbonBottom)}};
    for (const auto& [name, colour] : colours)
        sheet.replace(QLatin1String(name), colour);
    return sheet;
}

} // namespace

ZenotraRibbon::ZenotraRibbon(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this)) {
    // A plain QWidget paints no style-sheet background without this attribute, so the
    // #ZenotraRibbon rule needs it.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages);
    // Every change of the bar's index, whether a click or setCurrentTab, goes through tabClicked.
    connect(m_tabs, &QTabBar::currentChanged, this, &ZenotraRibbon::tabClicked);
}

int ZenotraRibbon::addTab(const QString& name, const QString& caption) {
    auto* page = new QFrame;
    // The page's object name is what tabNamed and the language captions look tabs up by.
    page->setObjectName(name);
    page->setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    // The trailing stretch keeps the groups packed to the left. addGroup relies on it being the
    // last item.
    row->addStretch(1);
    const int index = m_pages->addWidget(page);
    // Adding the first tab moves the bar's index from -1 to 0 and emits currentChanged. Blocking
    // the signal keeps tabClicked and the guard out of it, and the stack already shows its first
    // page.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(caption);
    return index;
}

RibbonGroup* ZenotraRibbon::addGroup(int tab, const QString& caption) {
    // Expects an index returned by addTab. The static_cast relies on the page's layout being the
    // QHBoxLayout made there.
    QWidget* page = m_pages->widget(tab);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* group = new RibbonGroup(caption, page);
    // Groups stand left to right, each followed by a thin separator; the
    // stretch stays last.
    const int at = row->count() - 1;
    // On an empty page the count is 1 (the stretch), so the group goes to 0, the separator to 1
    // and the stretch to 2. The next group then goes to 2 and its separator to 3.
    row->insertWidget(at, group);
    auto* line = new QFrame(page);
    line->setObjectName(QStringLiteral("RibbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->insertWidget(at + 1, line);
    return group;
}

int ZenotraRibbon::currentTab() const {
    // The page index is authoritative; the bar only mirrors it, and a refused click snaps the bar
    // back to it.
    return m_pages->currentIndex();
}

int ZenotraRibbon::tabCount() const {
    return m_pages->count();
}

QString ZenotraRibbon::tabCaption(int tab) const {
    return m_tabs->tabText(tab);
}

void ZenotraRibbon::setTabCaption(int tab, const QString& caption) {
    m_tabs->setTabText(tab, caption);
}

int ZenotraRibbon::tabNamed(const QString& name) const {
    // Finds a page by its object name, with an exact case-sensitive match.
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->objectName() == name)
            return i;
    }
    return -1;
}

void ZenotraRibbon::setColourScheme(const Theme& theme) {
    m_colourScheme = theme.name;
    setStyleSheet(styleSheetOf(theme));
}

void ZenotraRibbon::setCurrentTab(int tab) {
    // tabClicked runs synchronously inside setCurrentIndex, and this flag makes it skip the guard.
    // The check below then switches the page only if tabClicked did not, for example when the bar
    // already showed `tab`, so the signal is emitted once.
    m_settingTab = true;
    m_tabs->setCurrentIndex(tab);
    m_settingTab = false;
    if (m_pages->currentIndex() != tab) {
        m_pages->setCurrentIndex(tab);
        emit currentTabChanged(tab);
    }
}

void ZenotraRibbon::tabClicked(int tab) {
    // A change to the tab already showing needs no page switch and no signal.
    if (tab == m_pages->currentIndex())
        return;
    // On refusal the bar returns to the showing page with its signals blocked, so tabClicked is
    // not re-entered.
    if (!m_settingTab && m_guard && !m_guard(tab)) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_pages->currentIndex());
        return;
    }
    m_pages->setCurrentIndex(tab);
    emit currentTabChanged(tab);
}

} // namespace zenotra
