// A small focusable warning mark with a bubble: the title beside an icon, the description below.
import { AlertTriangle } from "lucide-react";

export interface InfoTooltipProps {
  title?: string;
  description?: string;
  placement?: "top" | "bottom";
  align?: "left" | "center" | "right";
  className?: string;
}

const ALIGN = { left: "left-0", center: "left-1/2 -translate-x-1/2", right: "right-0" };

export function InfoTooltip({
  title,
  description,
  placement = "bottom",
  align = "left",
  className = "",
}: InfoTooltipProps) {
  return (
    <span
      tabIndex={0}
      role="img"
      aria-label={title || description}
      className={`group/tip relative inline-flex shrink-0 items-center outline-none ${className}`}
    >
      <AlertTriangle aria-hidden="true" className="size-3.5 text-amber-500 group-focus/tip:text-amber-600" />
      <span
        role="tooltip"
        className={[
          "pointer-events-none invisible absolute z-30 w-64 rounded-lg border border-amber-500/40 bg-white p-2 text-left text-[11px] font-normal whitespace-normal text-slate-700 opacity-0 shadow-xl transition-opacity",
          "group-hover/tip:visible group-hover/tip:opacity-100 group-focus/tip:visible group-focus/tip:opacity-100 dark:bg-[#1a1a24] dark:text-slate-200",
          placement === "top" ? "bottom-full mb-1" : "top-full mt-1",
          ALIGN[align],
        ].join(" ")}
      >
        {title && (
          <span className="mb-1 flex items-center gap-1 font-bold text-amber-700 dark:text-amber-300">
            <AlertTriangle aria-hidden="true" className="size-3" />
            {title}
          </span>
        )}
        {description && <span className="block">{description}</span>}
      </span>
    </span>
  );
}
