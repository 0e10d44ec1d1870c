#pragma once
// The caption of a box on a form layout's row goes with its box: hiding the box
// (hide(), setVisible(false)) hides the caption, showing it shows the caption, so
// that no caption stands beside an empty place. A form calls this once per form
// layout after adding its rows; rows added later are not followed.

class QFormLayout;

void captionsFollowBoxes(QFormLayout *layout);
