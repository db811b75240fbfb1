#pragma once

// What the rest of the program uses of styling: the style model and its table of properties,
// documents and projects, presets and colours, the renderer's entry and geometry, undo, and the
// redaction. Everything else under styling/ is its own business.

#include "styling/annotations/Annotation.h"
#include "styling/annotations/AnnotationFields.h"
#include "styling/annotations/AnnotationRenderer.h"
#include "styling/annotations/AnnotationShapes.h"
#include "styling/annotations/StepNumbering.h"
#include "styling/model/AppState.h"
#include "styling/model/EditHistory.h"
#include "styling/model/ProjectChoices.h"
#include "styling/model/ProjectFile.h"
#include "styling/model/StyleDocument.h"
#include "styling/model/StyleModel.h"
#include "styling/model/StyleProperties.h"
#include "styling/model/StyleSettings.h"
#include "styling/presets/Color.h"
#include "styling/presets/GradientPresets.h"
#include "styling/presets/LinearPreset.h"
#include "styling/presets/MeshPreset.h"
#include "styling/presets/Palette.h"
#include "styling/presets/UserPresets.h"
#include "styling/redaction/ScreenshotRedaction.h"
#include "styling/redaction/SensitiveTextRedaction.h"
#include "styling/render/CanvasGeometry.h"
#include "styling/render/OffCanvasMarks.h"
#include "styling/render/StyledImageRenderer.h"
