/*
 * Fills the hosts and port from the build configuration, in field order.
 */
#include "planner/hosts.h"

#include "build_config.h"

namespace planner {

Hosts hosts{VARN_WEB_HOST, VARN_SYNC_HOST, VARN_SYNC_SEGMENT, VARN_HTTP_PORT};

}  // namespace planner
