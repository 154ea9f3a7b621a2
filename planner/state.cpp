#include "planner/state.h"

namespace planner {

AppState app;
Assets assets;

}  // namespace planner
