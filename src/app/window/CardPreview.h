#pragma once

#include "printing/CardPresenter.h"

class QWidget;

namespace zenotra {

// The registration card in the window: the print preview (printing through the
// system's printers, with a PDF export button) and the layout designer.
class CardPreview : public CardPresenter {
public:
    explicit CardPreview(QWidget* parent) : m_parent(parent) {}

    void showPreview(const CardLayout& layout, const CardValues& values,
                     const CardPage& page) override;
    void showDesigner(CardDesigner& designer) override;

private:
    QWidget* m_parent;
};

} // namespace zenotra
