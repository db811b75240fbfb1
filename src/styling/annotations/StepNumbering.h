#pragma once

#include <vector>

#include "styling/annotations/Annotation.h"

namespace tavelo::styling {

// Step badges count 1, 2, 3… in the order they lie in the list of marks (the order they were
// drawn, the bottom one first). Applied whenever a step is added, removed or moved in that
// order, so deleting step 2 of 4 leaves 1, 2, 3 and no gap.
class StepNumbering {
public:
    static void renumber(std::vector<Annotation>& items);
};

}  // namespace tavelo::styling
