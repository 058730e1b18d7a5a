#pragma once

class QStyle;

namespace nimbrax::ui {

// The application's style with the box of a check box or radio button, and the gap to its
// caption, sized as Windows sizes them (a 13-pixel box, then half a digit's width): the
// templates leave a caption exactly that much room. Owned by the application.
QStyle* CheckBoxStyle();

} // namespace nimbrax::ui
