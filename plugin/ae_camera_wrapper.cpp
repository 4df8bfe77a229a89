/*
 * Snapshots the host camera at the effect's composition time through the AEGP suites. The
 * constructor converts the effect's current time to composition time and asks for the effect's
 * camera. With a camera, it reads the layer-to-world matrix, zoom, focus distance and blur level
 * at that time, checks the camera type, and inverts the matrix into world_to_camera. Without one,
 * it builds the default camera. Every host error throws through throw_on_host_error.
 */
#include "plugin/ae_camera_wrapper.h"

#include "plugin/composition_queries.h"
#include "plugin/host_matrix.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_camera_suite.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"

namespace tolvek {
namespace {

// What an orthographic camera reports as its zoom: far enough that nothing
// downstream mistakes it for a perspective distance.
constexpr double kOrthographicZoom = 1000000.0;

// Returns value.one_d whatever stream type the host reports, so callers pass only one-dimensional
// streams.
double stream_value(const ScopedSuite<AEGP_StreamSuite7>& streams, AEGP_LayerH layer,
                    AEGP_LayerStream stream, const A_Time& time) {
  AEGP_StreamVal value{};
  AEGP_StreamType type = AEGP_StreamType_NO_DATA;
  throw_on_host_error(streams->AEGP_GetLayerStreamValue(layer, stream, AEGP_LTimeMode_CompTime,
                                                        &time, false, &value, &type));
  return value.one_d;
}

}  // namespace

AECameraWrapper::AECameraWrapper() {
  world_to_camera.set_identity();
  layer_to_world.set_identity();
}

AECameraWrapper::AECameraWrapper(const PF_InData* in_data)
    : render_size(get_comp_render_size(in_data)) {
  const TSize2D<std::int32_t> comp = get_comp_dimensions(in_data);
  comp_width = comp.width;
  comp_height = comp.height;

  A_Time time{0, 1};
  AEGP_LayerH camera = nullptr;
  {
    const ScopedSuite<AEGP_PFInterfaceSuite1> pf(in_data, kAEGPPFInterfaceSuite,
                                                 kAEGPPFInterfaceSuiteVersion1);
    throw_on_host_error(pf->AEGP_ConvertEffectToCompTime(in_data->effect_ref, in_data->current_time,
                                                         in_data->time_scale, &time));
    throw_on_host_error(pf->AEGP_GetEffectCamera(in_data->effect_ref, &time, &camera));
  }
  // Read for both branches, since the adaptor's view correction uses it either way.
  pixel_aspect = get_comp_pixel_aspect(in_data);

  if (camera) {
    const ScopedSuite<AEGP_LayerSuite11> layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion11);
    A_Matrix4 matrix{};
    throw_on_host_error(layers->AEGP_GetLayerToWorldXform(camera, &time, &matrix));
    layer_to_world = to_matrix4d(matrix);

    const ScopedSuite<AEGP_StreamSuite7> streams(in_data, kAEGPStreamSuite,
                                                 kAEGPStreamSuiteVersion7);
    zoom = stream_value(streams, camera, AEGP_LayerStream_ZOOM, time);
    focus_distance = stream_value(streams, camera, AEGP_LayerStream_FOCUS_DISTANCE, time);
    blur_level = stream_value(streams, camera, AEGP_LayerStream_BLUR_LEVEL, time);

    const ScopedSuite<AEGP_CameraSuite2> cameras(in_data, kAEGPCameraSuite,
                                                 kAEGPCameraSuiteVersion2);
    AEGP_CameraType type = AEGP_CameraType_PERSPECTIVE;
    throw_on_host_error(cameras->AEGP_GetCameraType(camera, &type));
    // This check comes after the zoom stream is read, so kOrthographicZoom replaces the stream's
    // value for orthographic cameras.
    if (type == AEGP_CameraType_ORTHOGRAPHIC) {
      orthographic = true;
      zoom = kOrthographicZoom;
    }
    layer_to_world.get_inverse(world_to_camera);
  } else {
    // use_default_camera reads comp_width and comp_height, so they must already be set, as they
    // are above.
    use_default_camera();
  }
}

void AECameraWrapper::use_default_camera() {
  // Example: a composition 1920 wide gives zoom = 960 / 0.36 ≈ 2666.7, with the camera placed at
  // (960, 540, −2666.7) and focus_distance equal to the zoom.
  zoom = comp_width * 0.5 / 0.36;
  focus_distance = zoom;
  layer_to_world.set_identity();
  layer_to_world.m[12] = comp_width * 0.5;
  layer_to_world.m[13] = comp_height * 0.5;
  layer_to_world.m[14] = -zoom;
  layer_to_world.get_inverse(world_to_camera);
}

}  // namespace tolvek
