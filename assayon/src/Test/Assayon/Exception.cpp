// How a thrown exception is recognised as a discarded test case or as the
// user's interrupt.
#include "Exception.hpp"

namespace assayon {

void raiseDiscard() { throw ErrorCall(std::string(discardMessage)); }

bool isDiscard(const std::exception_ptr& e) noexcept {
  if (!e) return false;
  try {
    std::rethrow_exception(e);
  } catch (const ErrorCall& err) {
    return std::string_view(err.what()) == discardMessage;
  } catch (...) {
    return false;
  }
}

bool isInterrupt(const std::exception_ptr& e) noexcept {
  if (!e) return false;
  try {
    std::rethrow_exception(e);
  } catch (const UserInterrupt&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace assayon
