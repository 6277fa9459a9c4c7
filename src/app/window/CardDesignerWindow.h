#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;

namespace zenotra {

class CardCanvas;
class CardDesigner;

// The registration card designer: the page, a tool bar to add, remove, undo
// and save, and the selected item's position, text, field, font and alignment.
// Every change goes to the CardDesigner; this window only shows it.
class CardDesignerWindow : public QDialog {
    Q_OBJECT
public:
    CardDesignerWindow(CardDesigner& designer, QWidget* parent = nullptr);

    CardCanvas* canvas() const { return m_canvas; }

    void done(int result) override;

private:
    void showSelection();
    void applyBox();
    void applyFont(bool familyChosen);

    CardDesigner& m_designer;
    CardCanvas* m_canvas = nullptr;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_field = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QComboBox* m_align = nullptr;
    bool m_showing = false;
};

} // namespace zenotra
