#pragma once
// The tables that the block readers fill during one pass. The pass state
// owns them; they are released and cleared after every pass, so each member
// must clean up after itself (values and containers, no raw allocations).

namespace loader {

struct pass_tables {};

}  // namespace loader
