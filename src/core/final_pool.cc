#include "core/final_pool.h"

#include "core/cp932.h"
#include "core/messages.h"
#include "core/synthesis.h"

namespace quorvane {

FinalPool MakeFinalPool(const PoolSettings& settings) {
  FinalPool out;
  if (!AnyClassChecked(settings.classes)) {
    out.warning = &messages::NoClassChecked();
    return out;
  }
  out.pool = AssemblePool(BuildBasePool(settings.classes), FilterInputChars(settings.addition),
                          settings.frequency, FilterInputChars(settings.exclusion));
  if (out.pool.size() < kMinPoolBytes) {
    out.warning = &messages::PoolTooSmall();
  } else if (!EnoughNonSpaces(out.pool)) {
    out.warning = &messages::TooManySpaces();
  }
  return out;
}

}  // namespace quorvane
