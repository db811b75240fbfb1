#include "styling/annotations/StepNumbering.h"

#include <algorithm>

#include "styling/annotations/AnnotationFields.h"

namespace tavelo::styling {

void StepNumbering::renumber(std::vector<Annotation>& items) {
    int next = 1;
    for (Annotation& a : items) {
        if (a.kind == Annotation::Kind::step) {
            // Past the highest number a document may hold, the badges keep the highest.
            a.number = std::min(next++, int(AnnotationFields::number.maximum));
        }
    }
}

}  // namespace tavelo::styling
