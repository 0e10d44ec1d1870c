#pragma once
// The dentistry department's service group: the Tservices row the schema seeds
// (code and Tgroup_S both this number), the group (Tcode) of the services the
// clinic records, and the tservice of its charges and cash-desk slips.

namespace schema {

inline constexpr int kDentistryGroup = 57;

}  // namespace schema
