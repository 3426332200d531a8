#include "uia/polling.h"

namespace trel::uia {

void PauseAndPump(UiaContext& ctx, std::chrono::milliseconds pause) {
  ctx.clock.Sleep(pause);
  ctx.pump.DoEvents();
}

}  // namespace trel::uia
