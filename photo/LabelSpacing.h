#pragma once

namespace lumo {

// Pixels between stacked label lines for a label font size.
int LabelLineSpacing(int fontSize);

}  // namespace lumo
