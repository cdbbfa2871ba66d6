// The Java class binding (see javabindRT.h).
#include "runtime/picturesio/javabindRT.h"
#include "runtime/picturesio/picturesioown.h"

#include "runtime/core/mainglobals.h"

#include <cstdint>

namespace {

constexpr char kClassName[] = "RelocatablePlugin";
constexpr char kSetLocation[] = "SetLocation", kSetLocationSignature[] = "(Ljava/lang/String;)V";
constexpr char kConstructor[] = "<init>", kConstructorSignature[] = "()V";
constexpr intptr_t kUnbound = -1;

jmethodID asmethod(intptr_t id) {
    return reinterpret_cast<jmethodID>(id);
}

}  // namespace

extern "C" jclass use_RelocatablePlugin(JNIEnv* env) {
    PicturesIOOwn& s = picturesioown();
    // While bound, the stored class is the whole answer: no second lookup takes place and the
    // identifiers stay as they are.
    if (s.javaclass) return static_cast<jclass>(s.javaclass);
    jclass found = env->FindClass(kClassName);
    if (!found) return nullptr;
    s.javasetlocation =
        reinterpret_cast<intptr_t>(env->GetMethodID(found, kSetLocation, kSetLocationSignature));
    s.javaconstructor =
        reinterpret_cast<intptr_t>(env->GetMethodID(found, kConstructor, kConstructorSignature));
    // The global reference keeps the class from being unloaded, and with it the method identifiers
    // taken above. It is also the mark of being bound that both functions test.
    s.javaclass = env->NewGlobalRef(found);
    // The call that binds returns the local reference from FindClass, which lasts no longer than
    // the host's native call; later calls return the global one.
    return found;
}

extern "C" void unuse_RelocatablePlugin(JNIEnv* env) {
    PicturesIOOwn& s = picturesioown();
    if (!s.javaclass) return;
    s.javasetlocation = kUnbound;
    s.javaconstructor = kUnbound;
    env->DeleteGlobalRef(static_cast<jobject>(s.javaclass));
    s.javaclass = nullptr;
}

jmethodID RelocatablePluginSetLocation() {
    return asmethod(picturesioown().javasetlocation);
}

jmethodID RelocatablePluginNew() {
    return asmethod(picturesioown().javaconstructor);
}
