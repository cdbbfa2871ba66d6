// The OS services seam (see osseamRT.h).
#include "runtime/osservices/osseamRT.h"

#include "runtime/osservices/dialRT.h"
#include "runtime/osservices/sendaeRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/seams/OsServicesSeam.h"

namespace {

// Passes the seam's calls on to the free functions of the same names, arguments and results
// unchanged. The leading :: is needed, since without it each member would call itself without end.
// One static object serves all callers through osservices().
class OsServices : public OsServicesSeam {
  public:
    int16_t doapplevent(const EventRecord* event) override { return ::doapplevent(event); }
    int16_t sendae(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                   const std::string& message, const Atom* first, bool file) override {
        return ::sendae(context, atom, text, vars, message, first, file);
    }
    void checkdialing(int16_t force, uint32_t now) override { ::checkdialing(force, now); }
};

OsServices gOsServices;

}  // namespace

OsServicesSeam& osservices() {
    return gOsServices;
}
