/*
 * Binds the surface_ script functions to the surface layer: each handler reads ids and coordinates
 * from the argument array as 32-bit integers, calls the matching Graphics_Surface routine and
 * stores any result as a real. Saving, copying and reading a pixel check that the surface exists
 * first and report kNoSurface through ShowRuntimeError; the size getters return -1 instead.
 * surface_save and surface_copy look up the whole surface's size and then take the same path as
 * their _part forms. kSurfaceFunctions pairs each name with its handler and argument count for
 * RegisterFunctions.
 */
#include "graphics/Function_Surface.h"

#include <string>

#include "graphics/Graphics_Surface.h"
#include "platform/GamePath.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

namespace {

constexpr char kNoSurface[] = "Trying to use non-existing surface.";
constexpr char kEmptyFileName[] = "Trying to save surface to empty image file name.";

// Every id, coordinate and size in this file is read through here, so each is truncated to a
// 32-bit integer by Int32Argument.
int32_t Id(const RValue* args, int i) { return Int32Argument(args[i]); }

// The surface when it exists; else the error and false.
bool Existing(int32_t id) {
  if (SurfaceExists(id)) return true;
  ShowRuntimeError(kNoSurface);
  return false;
}

void SurfaceCreateFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Arguments 0 and 1 go to CreateSurface, and its return value becomes the script's result.
  result.SetReal(CreateSurface(Id(args, 0), Id(args, 1)));
}

void SurfaceExistsFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(SurfaceExists(Id(args, 0)) ? 1 : 0);
}

// The result is not written.
void SurfaceFreeFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) { FreeSurface(Id(args, 0)); }

// A field of the surface's record; -1 for a missing surface.
template <int32_t RSurface::*Field>
void SurfaceField(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // SurfaceAt returns nullptr for an id with no surface; the member pointer Field picks width,
  // height or texture, so one body serves three table entries.
  const RSurface* surface = SurfaceAt(Id(args, 0));
  result.SetReal(surface != nullptr ? surface->*Field : -1);
}

void SurfaceSetTargetFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // SetSurfaceTarget's success becomes 1 or 0.
  result.SetReal(SetSurfaceTarget(Id(args, 0)) ? 1 : 0);
}

void SurfaceResetTargetFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(ResetSurfaceTarget() ? 1 : 0);
}

// A file that cannot be written saves nothing and says nothing.
void Save(const RValue* args, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t id = Id(args, 0);
  // The surface is checked before the file name, so a missing surface reports only kNoSurface even
  // when the name is also empty.
  if (!Existing(id)) return;
  const std::string& fileName = StringArgument(args[1]);
  // An empty name is rejected before NativePath converts it.
  if (fileName.empty()) {
    ShowRuntimeError(kEmptyFileName);
    return;
  }
  SaveSurface(id, NativePath(fileName), x, y, width, height);
}

void SurfaceSaveFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const RSurface* surface = SurfaceAt(Id(args, 0));
  // A missing surface gives a 0 by 0 area here, but Save stops at its existence check, so those
  // zeros never reach SaveSurface.
  Save(args, 0, 0, surface != nullptr ? surface->width : 0, surface != nullptr ? surface->height : 0);
}

void SurfaceSavePartFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Argument 1, the file name, is read inside Save; arguments 2 to 5 are the area's x, y, width
  // and height.
  Save(args, Id(args, 2), Id(args, 3), Id(args, 4), Id(args, 5));
}

void SurfaceGetpixelFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t id = Id(args, 0);
  // A missing surface reports the error and yields 0; otherwise the pixel at arguments 1 and 2.
  result.SetReal(Existing(id) ? SurfacePixel(id, Id(args, 1), Id(args, 2)) : 0);
}

void Copy(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t ws,
          int32_t hs) {
  // One check covers both ids, so the same message appears whichever surface is missing.
  if (!SurfaceExists(destination) || !SurfaceExists(source)) {
    ShowRuntimeError(kNoSurface);
    return;
  }
  CopySurfacePart(destination, x, y, source, xs, ys, ws, hs);
}

void SurfaceCopyFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The source is argument 3; a missing source gives a 0 by 0 area, which Copy then rejects.
  const RSurface* source = SurfaceAt(Id(args, 3));
  Copy(Id(args, 0), Id(args, 1), Id(args, 2), Id(args, 3), 0, 0, source != nullptr ? source->width : 0,
       source != nullptr ? source->height : 0);
}

void SurfaceCopyPartFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Copy(Id(args, 0), Id(args, 1), Id(args, 2), Id(args, 3), Id(args, 4), Id(args, 5), Id(args, 6), Id(args, 7));
}

// The third field is the argument count, e.g. surface_copy_part's 8: destination, x, y, source,
// and the source area's x, y, width and height.
constexpr FunctionDefinition kSurfaceFunctions[] = {
    {"surface_create", SurfaceCreateFunction, 2},
    {"surface_exists", SurfaceExistsFunction, 1},
    {"surface_free", SurfaceFreeFunction, 1},
    {"surface_get_width", SurfaceField<&RSurface::width>, 1},
    {"surface_get_height", SurfaceField<&RSurface::height>, 1},
    {"surface_get_texture", SurfaceField<&RSurface::texture>, 1},
    {"surface_set_target", SurfaceSetTargetFunction, 1},
    {"surface_reset_target", SurfaceResetTargetFunction, 0},
    {"surface_save", SurfaceSaveFunction, 2},
    {"surface_save_part", SurfaceSavePartFunction, 6},
    {"surface_getpixel", SurfaceGetpixelFunction, 3},
    {"surface_copy", SurfaceCopyFunction, 4},
    {"surface_copy_part", SurfaceCopyPartFunction, 8},
};

}  // namespace

void RegisterSurfaceFunctions() { RegisterFunctions(kSurfaceFunctions); }
