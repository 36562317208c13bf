// The variants that link no client library reach a database only through a proxy.

#include "database/back_end.h"

namespace orvo {

std::unique_ptr<BackEnd> makeDirectBackEnd() {
    return std::make_unique<NullBackEnd>(NullBackEnd::Answer::Refuse);
}

} // namespace orvo
