// The image-file writers as the two later bundles carry them: the first bundle's, in their exception
// wrapper. Both bundles compile this file, and each exports its own.
#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/imageSavers.h"

void cgiSaveAsTIFFFile(CaptureImageRef image, CFStringRef path) {
    LW_LATER_GUARDED(0, lwsavers::save(image, path, lwsavers::Kind::tiff); return 0;);
}

void cgiSaveAsJPEGFile(CaptureImageRef image, CFStringRef path) {
    LW_LATER_GUARDED(0, lwsavers::save(image, path, lwsavers::Kind::jpeg); return 0;);
}

void cgiSaveAsPNGFile(CaptureImageRef image, CFStringRef path) {
    LW_LATER_GUARDED(0, lwsavers::save(image, path, lwsavers::Kind::png); return 0;);
}
