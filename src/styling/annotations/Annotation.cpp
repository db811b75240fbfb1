/*
 * Moves a mark by shifting both corners and every path point equally.
 */
#include "styling/annotations/Annotation.h"

namespace tavelo::styling {

void Annotation::translate(QPointF delta) {
    start += delta;
    end += delta;
    for (QPointF& p : points) {
        p += delta;
    }
}

}  // namespace tavelo::styling
