#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <vector>

class QWidget;

namespace nimbrax::ui {

// What a control does with the room a window gains beyond its smallest size: it keeps its place
// and size unless told to move with the right or bottom edge, or to grow with the window.
enum Follow : unsigned {
    kStays = 0,
    kMovesRight = 1U << 0U,
    kMovesDown = 1U << 1U,
    kGrowsWide = 1U << 2U,
    kGrowsTall = 1U << 3U,
};

// Watches a window's size and moves and stretches its anchored controls by what the window has
// gained since the last resize. Controls keep what anything else did to them meanwhile (a
// caption fitted, a control hidden), as only the gain is applied.
class ControlAnchors : public QObject {
    Q_OBJECT

public:
    // `smallest`: the size the controls' places were made for; the window is never smaller.
    ControlAnchors(QWidget& window, QSize smallest);

    // A control anchored again keeps its place and follows the new way from then on.
    void Anchor(QWidget& control, unsigned follow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QSize size);

    struct Anchored {
        QPointer<QWidget> control;
        unsigned follow;
    };
    QWidget& m_window;
    QSize m_smallest;
    QSize m_gained{0, 0};
    std::vector<Anchored> m_anchored;
};

} // namespace nimbrax::ui
