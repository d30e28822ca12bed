/*
 * Measures the width a line edit needs to show a text whole: the text's own advance plus fixed
 * room, which the edit's style then wraps in its frame, and finally the widget's contents margins.
 */
#include "TextWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace dbctrls {

int WidthShowingText(const QLineEdit& edit, const QString& text, int air) {
    const QFontMetrics metrics(edit.font());
    const QMargins margins = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    // Two pixels each side and one for the cursor, then air; a 50-pixel text with zero text
    // margins and air 1 gives 56 before the frame.
    const int width = metrics.horizontalAdvance(text) + margins.left() + margins.right() + 2 * 2 + 1 + air;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return edit.style()
               ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, metrics.height()), &edit)
               .width() +
           contents.left() + contents.right();
}

} // namespace dbctrls
