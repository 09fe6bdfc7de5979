// The simulated path of an event's custom move route, and how the canvas draws it.

export interface RouteWaypoint {
  x: number;
  y: number;
  stepNumber: number;
  isJump: boolean;
}

export interface RoutePreview {
  eventId: number;
  pageIndex: number;
  repeat: boolean;
  skippable: boolean;
  waypoints: RouteWaypoint[];
}

type Direction = 2 | 4 | 6 | 8;

const STEP: Readonly<Record<Direction, [number, number]>> = { 2: [0, 1], 4: [-1, 0], 6: [1, 0], 8: [0, -1] };
/** Moves 1-8: offset and the facing they leave. */
const MOVES: Readonly<Record<number, [number, number, Direction]>> = {
  1: [0, 1, 2],
  2: [-1, 0, 4],
  3: [1, 0, 6],
  4: [0, -1, 8],
  5: [-1, 1, 2],
  6: [1, 1, 2],
  7: [-1, -1, 8],
  8: [1, -1, 8],
};
const FACE: Readonly<Record<number, Direction>> = { 16: 2, 17: 4, 18: 6, 19: 8 };
const TURN_RIGHT: Readonly<Record<Direction, Direction>> = { 2: 4, 4: 8, 8: 6, 6: 2 };
const TURN_LEFT: Readonly<Record<Direction, Direction>> = { 2: 6, 6: 8, 8: 4, 4: 2 };
const CUSTOM_MOVE_TYPE = 3;

function record(value: unknown): Record<string, unknown> | null {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

function direction(value: unknown): Direction {
  return value === 4 || value === 6 || value === 8 ? value : 2;
}

function finite(value: unknown, fallback = 0): number {
  const n = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  return Number.isFinite(n) ? n : fallback;
}

function walk(list: readonly unknown[], startX: number, startY: number, facing: Direction): RouteWaypoint[] {
  let x = startX;
  let y = startY;
  let face = facing;
  const points: RouteWaypoint[] = [{ x, y, stepNumber: 0, isJump: false }];
  const step = (dx: number, dy: number, isJump = false) => {
    x += dx;
    y += dy;
    points.push({ x, y, stepNumber: points.length, isJump });
  };
  for (const item of list) {
    const command = record(item);
    const code = command?.code;
    if (typeof code !== "number" || code === 0) continue;
    const move = MOVES[code];
    if (move) {
      face = move[2];
      step(move[0], move[1]);
    } else if (code === 12 || code === 13) {
      const [dx, dy] = STEP[face];
      const sign = code === 12 ? 1 : -1;
      step(dx * sign, dy * sign);
    } else if (code === 14) {
      const params = Array.isArray(command?.parameters) ? command.parameters : [];
      step(finite(params[0]), finite(params[1]), true);
    } else if (FACE[code]) {
      face = FACE[code];
    } else if (code === 20) {
      face = TURN_RIGHT[face];
    } else if (code === 21) {
      face = TURN_LEFT[face];
    } else if (code === 22) {
      face = (10 - face) as Direction;
    }
  }
  return points;
}

/** The previews of an event's pages with a custom route; `position` stands in for the event's cell while it is dragged. */
export function buildRoutePreviews(event: unknown, position?: { x: number; y: number } | null): RoutePreview[] {
  const ev = record(event);
  if (!ev || !Array.isArray(ev.pages)) return [];
  const startX = position ? position.x : finite(ev.x);
  const startY = position ? position.y : finite(ev.y);
  const eventId = finite(ev.id);
  const previews: RoutePreview[] = [];
  ev.pages.forEach((item, pageIndex) => {
    const page = record(item);
    if (!page || page.move_type !== CUSTOM_MOVE_TYPE) return;
    const route = record(page.move_route);
    if (!route || !Array.isArray(route.list)) return;
    const waypoints = walk(route.list, startX, startY, direction(record(page.graphic)?.direction));
    if (waypoints.length < 2) return;
    previews.push({
      eventId,
      pageIndex,
      repeat: route.repeat !== false,
      skippable: route.skippable === true,
      waypoints,
    });
  });
  return previews;
}

const PAGE_COLOURS = ["#10b981", "#a855f7"];
const LATER_PAGE_COLOUR = "#f59e0b";
const HIGHLIGHT_COLOUR = "#38bdf8";

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

type Point = { x: number; y: number };

/** Draws a route over the map; the context's origin is the map's top left corner. */
export function drawRoutePreview(
  ctx: CanvasRenderingContext2D,
  preview: RoutePreview,
  tileSize: number,
  zoom: number,
  highlighted: boolean,
): void {
  const points: Point[] = preview.waypoints.map((w) => ({ x: (w.x + 0.5) * tileSize, y: (w.y + 0.5) * tileSize }));
  if (points.length < 2) return;
  const colour = highlighted ? HIGHLIGHT_COLOUR : (PAGE_COLOURS[preview.pageIndex] ?? LATER_PAGE_COLOUR);
  const lift = 16 * zoom;
  const scale = Math.min(zoom, 1.2);
  ctx.save();
  ctx.strokeStyle = colour;
  ctx.fillStyle = colour;
  ctx.lineWidth = highlighted ? 2.5 : 2;
  ctx.lineCap = "round";
  ctx.lineJoin = "round";
  ctx.shadowColor = "rgba(0, 0, 0, 0.85)";
  ctx.shadowBlur = 3;

  ctx.setLineDash([5, 4]);
  for (let i = 1; i < points.length; i++) {
    const [a, b] = [points[i - 1], points[i]];
    ctx.beginPath();
    ctx.moveTo(a.x, a.y);
    if (preview.waypoints[i].isJump) ctx.quadraticCurveTo((a.x + b.x) / 2, (a.y + b.y) / 2 - lift, b.x, b.y);
    else ctx.lineTo(b.x, b.y);
    ctx.stroke();
  }

  const first = points[0];
  const last = points[points.length - 1];
  if (preview.repeat && (first.x !== last.x || first.y !== last.y)) {
    ctx.save();
    ctx.globalAlpha = 0.5;
    ctx.setLineDash([2, 4]);
    ctx.beginPath();
    ctx.moveTo(last.x, last.y);
    ctx.lineTo(first.x, first.y);
    ctx.stroke();
    ctx.restore();
  }
  ctx.setLineDash([]);

  const m = 5.5 * clamp(zoom, 0.7, 1.4);
  for (let i = 1; i < points.length; i++) {
    const [a, b] = [points[i - 1], points[i]];
    if (a.x === b.x && a.y === b.y) continue;
    const raise = preview.waypoints[i].isJump ? 8 * zoom : 0;
    ctx.save();
    ctx.translate((a.x + b.x) / 2, (a.y + b.y) / 2 - raise);
    ctx.rotate(Math.atan2(b.y - a.y, b.x - a.x));
    ctx.beginPath();
    ctx.moveTo(m, 0);
    ctx.lineTo(-m, -0.65 * m);
    ctx.lineTo(-0.4 * m, 0);
    ctx.lineTo(-m, 0.65 * m);
    ctx.closePath();
    ctx.fill();
    ctx.restore();
  }

  points.forEach((p, i) => {
    ctx.beginPath();
    if (i === points.length - 1) {
      ctx.lineWidth = 1.5;
      ctx.arc(p.x, p.y, 5 * scale, 0, Math.PI * 2);
      ctx.stroke();
      ctx.beginPath();
      ctx.arc(p.x, p.y, 2 * scale, 0, Math.PI * 2);
    } else {
      ctx.arc(p.x, p.y, (highlighted ? 3.5 : 2.5) * scale, 0, Math.PI * 2);
    }
    ctx.fill();
  });

  if (highlighted && zoom >= 0.75) {
    ctx.fillStyle = "#ffffff";
    ctx.shadowColor = "#000000";
    ctx.font = `bold ${Math.max(8, Math.floor(9 * zoom))}px sans-serif`;
    ctx.textAlign = "center";
    ctx.textBaseline = "bottom";
    points.forEach((p, i) => {
      if (i > 0) ctx.fillText(String(preview.waypoints[i].stepNumber), p.x, p.y - 5 * scale - 1);
    });
  }
  ctx.restore();
}
