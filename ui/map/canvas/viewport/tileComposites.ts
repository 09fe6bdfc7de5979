// The tile layers of each chunk in view drawn over each other into one picture, with the ground
// under them unless a parallax shows in between, so that a frame copies one picture per chunk
// rather than the ground and every layer. A composite is made again when one of its layer
// pictures was drawn into, or when how the layers show changes (visibility, dimming, ground).
// Composites that leave the cache give their pixels back at once and are reused.

import { fillGround } from "./drawScene";
import { sizedCanvas, type DrawStats, type PixelRect, type TileChunkCache } from "./tileChunks";

/** How one layer shows: hidden, or at an opacity. */
export interface LayerLook {
  visible: boolean;
  alpha: number;
}

export interface LayerImage {
  image: CanvasImageSource;
  alpha: number;
}

/** A picture the layers are drawn into. */
export interface CompositePicture {
  readonly image: CanvasImageSource;
  readonly width: number;
  readonly height: number;
  /** Draws the ground (when given its cell size) and then each layer at its opacity. */
  compose(groundCellPx: number | null, layers: readonly LayerImage[]): void;
  resize(width: number, height: number): void;
  release(): void;
}

export type CompositeFactory = (width: number, height: number) => CompositePicture;

interface Composite {
  picture: CompositePicture;
  /** What it was made of: the ground, and each layer's picture drawing and opacity. */
  key: string;
  lastUsed: number;
}

const canvasComposites: CompositeFactory = (width, height) => {
  const { canvas, ctx, picture } = sizedCanvas(width, height);
  const drawing: Pick<CompositePicture, "compose"> = {
    compose(groundCellPx, layers) {
      if (!ctx) return;
      ctx.imageSmoothingEnabled = false;
      ctx.globalAlpha = 1;
      if (groundCellPx === null) ctx.clearRect(0, 0, canvas.width, canvas.height);
      else fillGround(ctx, canvas.width, canvas.height, groundCellPx);
      for (const layer of layers) {
        ctx.globalAlpha = layer.alpha;
        ctx.drawImage(layer.image, 0, 0);
      }
      ctx.globalAlpha = 1;
    },
  };
  return Object.assign(picture, drawing);
};

/** Pixels of composites kept beyond those on screen. */
const BUDGET_PIXELS = 4_000_000;
const RELEASED_COMPOSITES = 256;

export class TileComposites {
  private composites = new Map<number, Composite>();
  private released: CompositePicture[] = [];
  private pixels = 0;
  private stamp = 0;

  constructor(
    private readonly factory: CompositeFactory = canvasComposites,
    private readonly budgetPixels = BUDGET_PIXELS,
  ) {}

  get cachedPixels(): number {
    return this.pixels;
  }

  /** Forgets every composite (the layer cache started afresh). */
  reset(): void {
    for (const composite of this.composites.values()) this.release(composite.picture);
    this.composites.clear();
    this.pixels = 0;
  }

  /**
   * Copies the composite of every chunk that meets `view` onto `ctx` (whose origin is the view's
   * top left corner), making those that are missing or out of date from the layer cache.
   */
  draw(
    ctx: CanvasRenderingContext2D,
    cache: TileChunkCache,
    view: PixelRect,
    looks: readonly LayerLook[],
    ground: boolean,
    timing: { frame: number; deadline: number; stats: DrawStats },
  ): void {
    this.stamp++;
    const span = cache.chunkSpan;
    const { across, down } = cache.chunkGrid();
    const size = cache.mapPixels();
    const cx0 = Math.max(0, Math.floor(view.x / span));
    const cy0 = Math.max(0, Math.floor(view.y / span));
    const cx1 = Math.min(across - 1, Math.floor((view.x + view.w - 1) / span));
    const cy1 = Math.min(down - 1, Math.floor((view.y + view.h - 1) / span));
    for (let cy = cy0; cy <= cy1; cy++) {
      for (let cx = cx0; cx <= cx1; cx++) {
        const layers: LayerImage[] = [];
        let key = ground ? `g${cache.tileSize}` : "-";
        looks.forEach((look, layer) => {
          if (!look.visible) return void (key += "|x");
          const picture = cache.layerPicture(layer, cx, cy, timing.frame, timing.deadline, timing.stats);
          if (!picture) return void (key += "|0");
          layers.push({ image: picture.image, alpha: look.alpha });
          key += `|${cache.markOf(picture)}@${look.alpha}`;
        });
        const w = Math.min(span, size.width - cx * span);
        const h = Math.min(span, size.height - cy * span);
        const composite = this.compositeOf(cy * across + cx, key, w, h, ground ? cache.tileSize : null, layers);
        ctx.drawImage(composite.picture.image, cx * span - view.x, cy * span - view.y);
      }
    }
    this.evict();
  }

  private compositeOf(
    index: number,
    key: string,
    w: number,
    h: number,
    groundCellPx: number | null,
    layers: readonly LayerImage[],
  ): Composite {
    let composite = this.composites.get(index);
    if (!composite || composite.key !== key || composite.picture.width !== w || composite.picture.height !== h) {
      const picture = composite?.picture ?? this.newPicture(w, h);
      if (composite) this.pixels -= picture.width * picture.height;
      if (picture.width !== w || picture.height !== h) picture.resize(w, h);
      picture.compose(groundCellPx, layers);
      this.pixels += w * h;
      composite = { picture, key, lastUsed: 0 };
      this.composites.set(index, composite);
    }
    composite.lastUsed = this.stamp;
    return composite;
  }

  /** Gives back the least recently shown composites beyond the budget; those on screen stay. */
  private evict(): void {
    if (this.pixels <= this.budgetPixels) return;
    const idle = [...this.composites].filter(([, c]) => c.lastUsed !== this.stamp);
    idle.sort(([, a], [, b]) => a.lastUsed - b.lastUsed);
    for (const [index, composite] of idle) {
      if (this.pixels <= this.budgetPixels) break;
      this.pixels -= composite.picture.width * composite.picture.height;
      this.composites.delete(index);
      this.release(composite.picture);
    }
  }

  private newPicture(width: number, height: number): CompositePicture {
    const reused = this.released.pop();
    if (!reused) return this.factory(width, height);
    reused.resize(width, height);
    return reused;
  }

  private release(picture: CompositePicture): void {
    picture.release();
    if (this.released.length < RELEASED_COMPOSITES) this.released.push(picture);
  }
}
