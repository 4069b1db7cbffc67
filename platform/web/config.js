// Written by the build (make web SCORES_URL=...): where the page finds the world table's
// service. Empty: at the page's own origin, under /api/. Another address needs the
// service to answer that page's origin (its --allow-origin).
var VexelConfig = {scores: '@VEXEL_SCORES_URL@'};
