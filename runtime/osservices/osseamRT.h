// The OS services subsystem behind the OS services seam (other programs' events, the program form of
// send, the dial port; see runtime/seams/OsServicesSeam.h), which the player installs. Main thread only.
#pragma once

class OsServicesSeam;

OsServicesSeam& osservices();
