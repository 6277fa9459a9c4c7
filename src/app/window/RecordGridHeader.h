#pragma once

#include <QHeaderView>
#include <QSet>

namespace zenotra {

// The record list's column headings, each with a filter button at its right
// edge; a heading whose column is filtered shows its button pressed.
class RecordGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RecordGridHeader(QWidget* parent = nullptr);

    void setFiltered(const QSet<int>& sections);
    // Where the filter button of `section` is, in the header's coordinates.
    QRect buttonRect(int section) const;
    // The width `section`'s heading needs, its filter button included.
    int headingWidth(int section) const { return sectionSizeFromContents(section).width(); }

signals:
    void filterButtonClicked(int section);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    void mousePressEvent(QMouseEvent* event) override;
    QSize sectionSizeFromContents(int section) const override;

private:
    QRect buttonIn(const QRect& sectionRect) const;

    QSet<int> m_filtered;
};

} // namespace zenotra
