#pragma once
// One serialised field of a record: its name (what fixes the wire order) and
// its member. A record lists its fields in wire order in a static
// NetFields(), beside its type-id string kNetTypeName:
//
//   struct ChangeHostMsg {
//       static constexpr std::string_view kNetTypeName = "NetSession.ChangeHostMsg";
//       ClientGUID* newHost = nullptr;
//       static constexpr auto NetFields() { return std::tuple{NetField{"newHost", &ChangeHostMsg::newHost}}; }
//   };

#include <string_view>
#include <tuple>

namespace Zorvik {

template <class R, class M>
struct NetField {
    using record_type = R;
    using member_type = M;
    std::string_view name;
    M R::*member;
};

template <class R, class M>
NetField(std::string_view, M R::*) -> NetField<R, M>;

}  // namespace Zorvik
