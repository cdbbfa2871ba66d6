// The externals seam over the host's tables and calls.
#include "runtime/externalhost/hostRT.h"

#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/externalhost/xloadRT.h"
#include "runtime/externalhost/xrtnRT.h"

namespace {

// Passes each call of the externals seam on to the host's own functions and adds no state of its
// own. The one gHost object serves all callers of externalhost().
class Host final : public ExternalsSeam {
  public:
    void xinit(ProjectContext* ctx) override { hostxinit(ctx); }
    void xdump(ProjectContext* ctx) override { hostxdump(ctx); }
    int16_t xlookup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* handled,
                    fred* result) override {
        // The leading :: is needed: without it the name would find this member and call itself
        // without end.
        return ::xlookup(context, atom, text, vars, handled, result);
    }
    int16_t xload(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) override {
        return ::xload(context, atom, text, vars);
    }
    void idle() override {
        const ExternalHostOwn& own = externalhostown();
        // An idle step does nothing more unless an unloaded external's copy waits in one of the
        // two lists.
        if (own.condemnedaways || own.condemneddebugaways) killcondemnedaways();
    }
    int16_t sendxrtnevent(uint32_t target, int32_t code, void* data) override {
        return ::sendxrtnevent(target, code, data);
    }
    void sendxrtnposted() override { ::sendxrtnposted(); }
};

Host gHost;

}  // namespace

ExternalsSeam& externalhost() {
    return gHost;
}
