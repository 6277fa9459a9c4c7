#include "window/ZenotraRibbon.h"

#include "window/RibbonGroup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace zenotra {

ZenotraRibbon::ZenotraRibbon(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages);
    connect(m_tabs, &QTabBar::currentChanged, this, &ZenotraRibbon::tabClicked);
}

int ZenotraRibbon::addTab(const QString& name, const QString& caption) {
    auto* page = new QFrame;
    page->setObjectName(name);
    page->setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    row->addStretch(1);
    const int index = m_pages->addWidget(page);
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(caption);
    return index;
}

RibbonGroup* ZenotraRibbon::addGroup(int tab, const QString& caption) {
    QWidget* page = m_pages->widget(tab);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* group = new RibbonGroup(caption, page);
    // Groups stand left to right, each followed by a thin separator; the
    // stretch stays last.
    const int at = row->count() - 1;
    row->insertWidget(at, group);
    auto* line = new QFrame(page);
    line->setObjectName(QStringLiteral("RibbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->insertWidget(at + 1, line);
    return group;
}

int ZenotraRibbon::currentTab() const {
    return m_pages->currentIndex();
}

int ZenotraRibbon::tabCount() const {
    return m_pages->count();
}

QString ZenotraRibbon::tabCaption(int tab) const {
    return m_tabs->tabText(tab);
}

void ZenotraRibbon::setCurrentTab(int tab) {
    m_settingTab = true;
    m_tabs->setCurrentIndex(tab);
    m_settingTab = false;
    if (m_pages->currentIndex() != tab) {
        m_pages->setCurrentIndex(tab);
        emit currentTabChanged(tab);
    }
}

void ZenotraRibbon::tabClicked(int tab) {
    if (tab == m_pages->currentIndex())
        return;
    if (!m_settingTab && m_guard && !m_guard(tab)) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_pages->currentIndex());
        return;
    }
    m_pages->setCurrentIndex(tab);
    emit currentTabChanged(tab);
}

} // namespace zenotra
