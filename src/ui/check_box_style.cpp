/*
 * Gives check boxes and radio buttons fixed box and gap sizes through one shared proxy style,
 * which passes other metrics on to the style beneath it.
 */
#include "ui/check_box_style.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace nimbrax::ui {
namespace {

constexpr int kWindowsBoxSize = 13; // pixels at 96 dpi, the size the templates assume

class WindowsCheckBoxMetrics : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return kWindowsBoxSize;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            if (widget != nullptr) {
                // Integer division rounds down: a digit 7 pixels wide gives a gap of 3.
                return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
            }
            // Without a widget there is no font to measure, so the base style answers.
            break;
        default:
            break;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QStyle* CheckBoxStyle() {
    // Turns null when the application deletes the style, so a later call builds a new one instead
    // of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (style.isNull()) {
        // A proxy of the application's style, deleted with the application.
        style = new WindowsCheckBoxMetrics;
        // QWidget::setStyle takes no ownership, so the parent has to free it.
        style->setParent(qApp);
    }
    return style;
}

} // namespace nimbrax::ui
