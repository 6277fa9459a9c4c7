/*
 * Builds one group of a ribbon page as a row of items above a centred caption. Large buttons go
 * straight into the horizontal row. Small buttons and captioned combo boxes are stacked in grid
 * columns of up to three rows. A new column opens when the current one is full or when a large
 * button came in between. m_small and m_smallCount are the shared state of that column filling.
 */
#include "window/RibbonGroup.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zenotra {

namespace {

constexpr int kSmallRows = 3;

} // namespace

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent)
    : QFrame(parent), m_items(new QHBoxLayout), m_caption(new QLabel(caption)) {
    setObjectName(QStringLiteral("RibbonGroup"));
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 1);
    outer->setSpacing(1);
    m_items->setSpacing(2);
    m_items->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the item row all spare height, so the caption stays at its natural
    // height at the bottom.
    outer->addLayout(m_items, 1);
    m_caption->setObjectName(QStringLiteral("RibbonGroupCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_caption);
}

QString RibbonGroup::caption() const {
    return m_caption->text();
}

QToolButton* RibbonGroup::addLargeButton(const QString& name, QAction* action) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    button->setMinimumWidth(62);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_small = nullptr; // small items after a large one start a new column
    m_items->addWidget(button);
    return button;
}

QGridLayout* RibbonGroup::smallColumn() {
    // Example: a large button, four small buttons, then a combo give column one with three small
    // buttons and column two with a button and the combo; a large button added after that makes
    // the next small item start a third column.
    if (!m_small || m_smallCount == kSmallRows) {
        m_small = new QGridLayout;
        m_small->setSpacing(1);
        m_small->setContentsMargins(0, 0, 0, 0);
        m_items->addLayout(m_small);
        m_smallCount = 0;
    }
    return m_small;
}

QToolButton* RibbonGroup::addSmallButton(const QString& name, QAction* action) {
    QGridLayout* column = smallColumn();
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Spanning both grid columns lets a small button line up with a combo row's label plus box.
    column->addWidget(button, m_smallCount++, 0, 1, 2);
    return button;
}

QComboBox* RibbonGroup::addCombo(const QString& name, const QString& caption,
                                 const QStringList& items) {
    QGridLayout* column = smallColumn();
    auto* label = new QLabel(caption, this);
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setMinimumWidth(90);
    label->setBuddy(combo);
    column->addWidget(label, m_smallCount, 0);
    column->addWidget(combo, m_smallCount++, 1);
    return combo;
}

} // namespace zenotra
