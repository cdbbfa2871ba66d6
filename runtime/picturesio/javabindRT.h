// The Java class binding: a host that runs Java calls use_RelocatablePlugin before it uses the class
// "RelocatablePlugin" and unuse_RelocatablePlugin when it is done. The binding finds the class through
// the host's JNI environment, keeps a global reference to it and the identifiers of its method
// "SetLocation" (a string in, nothing out) and of its constructor, and releases them again. Nothing in
// the runtime calls them; the host calls them from one thread. The state is mainglobals.picturesio's.
#pragma once
#include <jni.h>

extern "C" {
// The class, from the global reference while bound, else found and bound; null when the host cannot
// find it (nothing changes then).
jclass use_RelocatablePlugin(JNIEnv* env);
// Releases the global reference and forgets the identifiers; nothing while unbound.
void unuse_RelocatablePlugin(JNIEnv* env);
}

// The identifiers as they stand (-1 while unbound), for the host's calls.
jmethodID RelocatablePluginSetLocation();
jmethodID RelocatablePluginNew();
