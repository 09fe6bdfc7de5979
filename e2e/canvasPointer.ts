// The map canvas under the pointer in an end-to-end test: the middle of a cell on screen (with
// the canvas's zoom and scroll), and drags from cell to cell.
import type { Page } from "playwright-core";

export async function cellPoint(page: Page, x: number, y: number): Promise<{ x: number; y: number }> {
  const { left, top, zoom } = await page.evaluate(() => {
    const area = document.querySelector<HTMLElement>("[data-testid=canvas-scroll]")!;
    const box = area.getBoundingClientRect();
    const percent = document.querySelector("[data-testid=zoom-percent]")!.textContent!;
    return { left: box.left - area.scrollLeft, top: box.top - area.scrollTop, zoom: parseInt(percent, 10) / 100 };
  });
  const size = 32 * zoom;
  return { x: left + x * size + size / 2, y: top + y * size + size / 2 };
}

export async function dragCells(
  page: Page,
  from: [number, number],
  to: [number, number],
  button: "left" | "right" | "middle" = "left",
): Promise<void> {
  const start = await cellPoint(page, ...from);
  const end = await cellPoint(page, ...to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down({ button });
  await page.mouse.move(end.x, end.y, { steps: 4 });
  await page.mouse.up({ button });
}
