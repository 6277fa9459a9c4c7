#pragma once

#include <QFrame>

class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace zenotra {

// A captioned group of a ribbon page: large buttons side by side, small ones
// stacked three high, the caption underneath.
class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    // A button for `action`, named `name` (the name language files use).
    QToolButton* addLargeButton(const QString& name, QAction* action);
    QToolButton* addSmallButton(const QString& name, QAction* action);
    // A combo box with its caption on the left, in the small-item column.
    QComboBox* addCombo(const QString& name, const QString& caption, const QStringList& items);

    QString caption() const;

private:
    QGridLayout* smallColumn();

    QHBoxLayout* m_items;
    QGridLayout* m_small = nullptr;
    int m_smallCount = 0;
    QLabel* m_caption;
};

} // namespace zenotra
