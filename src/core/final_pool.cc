/*
 * Runs the pool steps on settings held in memory, through a host that answers what the steps ask
 * and keeps their warning for the result.
 */
#include "core/final_pool.h"

#include "core/batch.h"
#include "core/messages.h"
#include "core/synthesis.h"

namespace quorvane {
namespace {

// The settings as the pool steps read them; the warning is kept.
class SettingsHost : public PoolHost {
 public:
  explicit SettingsHost(const PoolSettings& settings) : settings_(settings) {}

  ClassChecks Classes() override { return settings_.classes; }
  std::string& BasePool() override { return base_; }
  std::string Addition() override { return settings_.addition; }
  std::string Exclusion() override { return settings_.exclusion; }
  int Frequency() override { return settings_.frequency; }
  void Warn(messages::Warning w) override { warning = w; }

  std::optional<messages::Warning> warning;

 private:
  // A reference, not a copy: the settings must outlive the host.
  const PoolSettings& settings_;
  std::string base_;
};

}  // namespace

FinalPool MakeFinalPool(const PoolSettings& settings) {
  SettingsHost host(settings);
  FinalPool out;
  if (!MakeFinalPool(host, out.pool)) {
    out.warning = host.warning;
  } else if (!EnoughNonSpaces(out.pool)) {
    // Size alone does not catch this: digits without 0-3, plus four spaces at frequency 2, give 12
    // digits and 8 spaces.
    out.warning = messages::Warning::kTooManySpaces;
  }
  return out;
}

}  // namespace quorvane
