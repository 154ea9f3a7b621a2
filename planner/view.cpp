// The main view's shared state.
#include "planner/view.h"

namespace planner {

ViewState view;

}  // namespace planner
