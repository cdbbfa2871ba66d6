// The media seam of the player (see mediaseamRT.h).
#include "runtime/media/mediaseamRT.h"

#include "runtime/media/PmovieRT.h"
#include "runtime/media/PsndRT.h"
#include "runtime/media/recognizeRT.h"
#include "runtime/media/speechRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

namespace {

// Most overrides hand straight on to the free function of the same name. The leading :: matters
// there: without it the name would find the member itself and the call would recurse without end.
class PlayerMedia : public MediaSeam {
  public:
    void soundname(StringPtr name) override { ::soundname(name); }
    void getmoovfileplaytime(StringPtr text) override { ::getmoovfileplaytime(text); }
    void getrecogstate(StringPtr text) override { ::getrecogstate(text); }
    int16_t play(HierSlot* context, Atom* word, const uint8_t* text, Handle vars) override {
        // Only the word movie is picked out here; any other word goes to playsound, and the answer
        // of either is returned unchanged.
        if (word->id == atom_movie) return playmovie(context, word, text, vars);
        return playsound(context, word, text, vars);
    }
    // A phrase heard asks for the poll as a sound does, and the poll sends it.
    int16_t soundisplaying() override { return ::soundisplaying() || speechheardwaiting() ? 1 : 0; }
    void checksound(uint32_t ticks) override {
        ::checksound(ticks);
        // Phrases are sent after the sounds are polled and without regard to the ticks, so a
        // waiting phrase goes out on the next poll.
        speechheard();
    }
    void checkspeech() override { ::checkspeech(); }
    // The answer is 1 for success and 0 for failure, the reverse of setphrases, where 0 means no
    // error.
    int16_t initspeechrecog() override { return ::initspeechrecog(); }
    int16_t closespeechrecog() override { return ::closespeechrecog(); }
    int16_t setphrases(fred* value) override { return ::setphrases(value); }
    void buildphrases(Handle* out) override { ::buildphrases(out); }
    int16_t comlisten(HierSlot* context, Atom* atom, const uint8_t* text) override {
        return ::comlisten(context, atom, text);
    }
    int16_t checkmovies(const EventRecord* event) override { return ::checkmovies(event); }
    void updatemovies(WindowRef window) override { ::updatemovies(window); }
    void dumpmoovs(WindowRef window, int16_t redraw) override { ::dumpmoovs(window, redraw); }
    void showhidecontrollers(int16_t show) override { ::showhidecontrollers(show); }
    int16_t moviesplaying() override { return ::moviesplaying(); }
    int16_t movieunder(Point local) override { return ::movieunder(local); }
};

// The class adds no fields of its own, so one shared object serves every caller.
PlayerMedia gMedia;

}  // namespace

MediaSeam& playermedia() {
    return gMedia;
}
