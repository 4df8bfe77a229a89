/*
 * Assembles the editor setup that the event handler receives. It bundles the parameter indices the
 * editor reads and writes, the per-frame sequence-record update, and the about picture's size,
 * channel count and pixel pointer.
 */
#include "plugin/deliverable/deliverable_editor.h"

#include "plugin/deliverable/about_image.h"
#include "plugin/deliverable/control_point_param_index.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/sequence_data_update.h"

namespace {

using P = EffectParamIndex;

// The indices are given by position, so their order must follow the fields of EditorParamLayout
// exactly.
constexpr tolvek::EditorParamLayout kLayout{
    P::kInputLayer,
    P::kAbout,
    P::kMeshDistortion,
    P::kManipulation,
    P::kTangentAlignment,
    {P::kPositionX, P::kPositionY, P::kPositionZ},
    {P::kAnchorX, P::kAnchorY, P::kAnchorZ},
    kFirstControlPointParam,
    P::kGridColor,
    P::kControlColor,
    P::kTangentColor,
    P::kAnchorColor,
    P::kGridAndControls,
};

tolvek::EditorSetup make_setup() {
  const AboutImage& about = make_about_image();
  return {kLayout,
          update_sequence_data_for_frame,
          {about.width, about.height, about.channels, about.pixels}};
}

}  // namespace

const tolvek::EditorSetup& deliverable_editor_setup() {
  // A function-local static is built once, on the first call, with thread-safe initialisation. The
  // pixel pointer refers to the library's constant about image, which is never freed.
  static const tolvek::EditorSetup setup = make_setup();
  return setup;
}
