#pragma once

#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabBar;

namespace zenotra {

class RibbonGroup;
struct Theme;

// A compact ribbon: a row of tabs over a page of captioned groups. Its buttons
// carry QActions, so shortcuts work whichever tab is showing.
class ZenotraRibbon : public QWidget {
    Q_OBJECT
public:
    explicit ZenotraRibbon(QWidget* parent = nullptr);

    // A new tab named `name`; returns its index.
    int addTab(const QString& name, const QString& caption);
    RibbonGroup* addGroup(int tab, const QString& caption);

    int currentTab() const;
    void setCurrentTab(int tab);
    int tabCount() const;
    QString tabCaption(int tab) const;
    void setTabCaption(int tab, const QString& caption);
    // The tab whose page is named `name`, -1 when none is.
    int tabNamed(const QString& name) const;
    // Decides whether the clerk may move to `tab`; a refused change leaves the
    // previous tab showing. Changes made with setCurrentTab are not asked.
    void setTabGuard(std::function<bool(int tab)> guard) { m_guard = std::move(guard); }
    QTabBar* tabBar() const { return m_tabs; }

    // Draws the ribbon in the colours of `theme`; its name becomes the colour
    // scheme's.
    void setColourScheme(const Theme& theme);
    const QString& colourScheme() const { return m_colourScheme; }

signals:
    void currentTabChanged(int tab);

private:
    void tabClicked(int tab);

    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    std::function<bool(int)> m_guard;
    bool m_settingTab = false;
    QString m_colourScheme;
};

} // namespace zenotra
