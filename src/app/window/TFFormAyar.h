#pragma once

#include <QCursor>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QTableWidget;

namespace zenotra {

class MappingEditor;

// "Form Ayarla": shows a MappingEditor and passes the clerk's clicks and the
// drag of the target symbol on to it.
class TFFormAyar : public QDialog {
    Q_OBJECT
public:
    // `cursorFile` is the drag cursor ("config/cursor1.cur" next to the
    // program); a missing file leaves the cross cursor.
    TFFormAyar(MappingEditor& editor, const QString& cursorFile, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    QLabel* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    MappingEditor& m_editor;
    QCursor m_dragCursor;
    QButtonGroup* m_formNo = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_class = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_target = nullptr;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_web = nullptr;
    bool m_refreshing = false;
};

} // namespace zenotra
